// The coach application comes with the agent.
